import { afterEach, describe, expect, it, vi } from 'vitest';
import { sendShortcutHint } from './shortcutHint';

describe('sendShortcutHint', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ['macOS', '⌘↵'],
    ['MacIntel', '⌘↵'],
    ['iPad', '⌘↵'],
    ['Linux x86_64', 'Ctrl+Enter'],
    ['Win32', 'Ctrl+Enter'],
    ['', 'Ctrl+Enter'],
  ])('on %j reads %s', (platform, hint) => {
    expect(sendShortcutHint(platform)).toBe(hint);
  });

  it('reads the platform the page runs on when none is given', () => {
    vi.stubGlobal('navigator', { platform: 'Linux x86_64', userAgent: 'X11; Linux' });
    expect(sendShortcutHint()).toBe('Ctrl+Enter');
    vi.stubGlobal('navigator', { userAgentData: { platform: 'macOS' }, platform: '' });
    expect(sendShortcutHint()).toBe('⌘↵');
  });
});
