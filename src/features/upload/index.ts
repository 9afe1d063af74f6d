export {
  ACCEPTED_UPLOAD_EXTENSIONS,
  ACCEPTED_UPLOAD_MIME_TYPES,
  MAX_UPLOAD_MB,
  validateUploadFile,
  type UploadSource,
} from './model';
