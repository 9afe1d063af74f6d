import { hasPromotionSource } from '../../cases';
import { promotedNoteTitle, splitPromotedNote } from './notes';

describe('splitPromotedNote', () => {
  it.each<[unknown, string, string | null]>([
    ['Answer\n\n---\nScope one\n\n---\nScope two', 'Answer\n\n---\nScope one', 'Scope two'],
    ['Plain answer', 'Plain answer', null],
    [null, '', null],
  ])('%j', (content, body, disclosure) => {
    expect(splitPromotedNote(content)).toEqual({ body, disclosure });
  });
});

describe('promotedNoteTitle', () => {
  it.each([
    [
      '**The owner** is liable under 240(1). Because the scaffold failed.',
      'The owner is liable under 240(1).',
    ],
    ['## Who controlled the work? The GC did.', 'Who controlled the work?'],
    ['No sentence end here', 'No sentence end here'],
    ['```\ncode only\n```', 'Promoted analysis'],
  ])('%j', (body, title) => {
    expect(promotedNoteTitle(body)).toBe(title);
  });
});

describe('hasPromotionSource', () => {
  const conversation = '3f1c2d4e-5a6b-4c7d-8e9f-0a1b2c3d4e5f';
  const message = '9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d';
  it.each([
    [{ source_conversation_id: conversation, source_message_id: message }, true],
    [{ source_conversation_id: conversation, source_message_id: null }, false],
    [{ source_conversation_id: conversation.toUpperCase(), source_message_id: message }, false],
    [
      { source_conversation_id: conversation, source_message_id: '9a8b7c6d-5e4f-1a3b-9c2d-1e0f9a8b7c6d' },
      false,
    ],
    [null, false],
  ])('%j: %s', (note, promoted) => {
    expect(hasPromotionSource(note)).toBe(promoted);
  });
});
