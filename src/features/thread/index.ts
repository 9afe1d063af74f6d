export { CaseThread, type CaseThreadProps } from './components/CaseThread';
export { useCaseThreadFeed, useCaseThreadActions, threadKeys, type ThreadFeed } from './api';
