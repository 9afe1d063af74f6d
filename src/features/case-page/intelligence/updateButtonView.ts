// What the intelligence-update button says for each update status.

export type UpdateButtonLook = 'plain' | 'warning' | 'success';

export interface UpdateButtonView {
  text: string;
  note: string | null;
  look: UpdateButtonLook;
  /** A click clears the status instead of starting an update; stays enabled while busy. */
  dismissable: boolean;
  /** Spins while the update is being started or followed. */
  spins: boolean;
}

/** The note of a run whose end was not confirmed within its polls. */
export const UNCONFIRMED_NOTE = 'Completion not yet confirmed — check back or refresh';

const documents = (n: string, suffix = '') => `${n} document${n === '1' ? '' : 's'}${suffix}`;

function view(text: string, look: UpdateButtonLook, note: string | null = null): UpdateButtonView {
  return { text, note, look, dismissable: true, spins: false };
}

function following(text: string): UpdateButtonView {
  return { text, note: null, look: 'plain', dismissable: false, spins: true };
}

export function updateButtonView(status: string | null): UpdateButtonView {
  const parts = status === null ? [] : status.split(':');
  switch (parts[0]) {
    case 'no_work':
      return view('Intelligence up to date', 'plain');
    case 'blocked':
      return view('Update Intelligence blocked — failures require review', 'warning');
    case 'error':
      return view(
        'Update Intelligence did not start',
        'warning',
        'No durable workflow was confirmed — try again',
      );
    case 'unconfirmed':
      return parts.length > 1
        ? view(
            `Still processing ${documents(parts[1]!)}`,
            'warning',
            'Large documents may still be running — check back or refresh',
          )
        : view('Processing started', 'warning', UNCONFIRMED_NOTE);
    case 'processing':
      return following(`Processing ${documents(parts[1] ?? '', '…')}`);
    case 'progress':
      return following(
        parts.length > 3
          ? `Processing… ${parts[3]} remaining (${parts[1]} of ${parts[2]} extracted)`
          : `Processing… ${parts[1]} of ${parts[2]} extracted`,
      );
    case 'done':
      return view(`Intelligence updated — ${parts[1]} processed`, 'success');
    default:
      return following('Update Intelligence');
  }
}
