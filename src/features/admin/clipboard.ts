// Copying from the console. The text goes to the clipboard only; nothing else keeps it.
import { showToast } from '../../components/toast';

/** Whether the text reached the clipboard (a missing or refusing clipboard counts as no). */
export async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

/** Copies and says how it went: "<what> copied", or how to go on when it failed. */
export async function copyWithToast(text: string, what: string): Promise<boolean> {
  const copied = await copyText(text);
  if (copied) showToast('success', `${what} copied`);
  else showToast('error', `Could not copy ${what.toLowerCase()} — copy it manually`);
  return copied;
}
