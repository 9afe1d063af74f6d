export * from './model';
export * from './api';
export { useChatStore, type ChatState, type ChatData, type ChatActions } from './store';
export { chatStoreCallbacks, type StoreCallbackOptions } from './storeCallbacks';
export { CHAT_STATUS_LABELS, filterFollowUps } from './answerView';
export {
  buildPromotedNoteContent,
  CORRECTION_FIELD_LABELS,
  isPromotableAnswer,
  isValidPromotionReceipt,
} from './promotion';
