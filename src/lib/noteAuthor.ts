// The name last used to sign a case note, remembered in local storage for the next note.
export const NOTE_AUTHOR_KEY = 'kestrin_note_author';

export function storedNoteAuthor(): string {
  try {
    return localStorage.getItem(NOTE_AUTHOR_KEY) ?? '';
  } catch {
    return '';
  }
}

export function rememberNoteAuthor(author: string): void {
  try {
    localStorage.setItem(NOTE_AUTHOR_KEY, author);
  } catch {
    // A full or blocked storage only loses the remembered name.
  }
}
