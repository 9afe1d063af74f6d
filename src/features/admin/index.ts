export * from './model';
export * from './api';
export { copyWithToast, copyText } from './clipboard';
