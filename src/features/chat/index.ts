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
export { ChatMessageList, type ChatMessageListProps } from './components/answer/ChatMessageList';
export { CitedMarkdown, type CitedMarkdownProps } from './components/answer/CitedMarkdown';
export { StreamingMarkdown } from './components/answer/StreamingMarkdown';
export { SourceIndexPanel, type SourceIndexPanelProps } from './components/answer/SourceIndexPanel';
export { AnswerNotes } from './components/answer/AnswerNotes';
export { CorrectionProposalCard } from './components/proposals/CorrectionProposalCard';
export { PromoteToCaseFile } from './components/proposals/PromoteToCaseFile';
export { SiloPicker, type SiloPickerProps } from './components/silos/SiloPicker';
export { SiloScopeBar } from './components/silos/SiloScopeBar';
export { SiloInspector, type SiloInspectorProps } from './components/silos/SiloInspector';
export { ChatSidebar, type ChatSidebarProps } from './components/panel/ChatSidebar';
