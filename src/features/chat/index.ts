export * from './model';
export * from './api';
export { useChatStore, type ChatState, type ChatData, type ChatActions } from './store';
export { chatStoreCallbacks, type StoreCallbackOptions } from './storeCallbacks';
