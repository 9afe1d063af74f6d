// Apple keyboards name the send shortcut with symbols; elsewhere the same
// Ctrl+Enter is spelled out, as the keys are labelled there.
type NavigatorWithHints = Navigator & { userAgentData?: { platform?: string } };

function platformName(): string {
  if (typeof navigator === 'undefined') return '';
  const nav = navigator as NavigatorWithHints;
  return nav.userAgentData?.platform || nav.platform || nav.userAgent || '';
}

function isApplePlatform(platform: string = platformName()): boolean {
  return /mac|iphone|ipad|ipod/i.test(platform);
}

/** The hint for the send shortcut of a text area that sends on Ctrl/Cmd+Enter. */
export function sendShortcutHint(platform: string = platformName()): string {
  return isApplePlatform(platform) ? '⌘↵' : 'Ctrl+Enter';
}
