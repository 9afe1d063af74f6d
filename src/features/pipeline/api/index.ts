// The pipeline service client: every call makes exactly one backend request and returns its
// JSON answer. Errors carry the message only; views humanise it (humanizeError).
// Case, document and intake ids pass toPositiveId before they enter a path, and workflow
// ids are percent-encoded, so text from an answer can never reshape a request.
export * from './uploads';
export * from './queue';
export * from './intelligence';
export * from './intakeHolds';
export * from './recovery';
export * from './cloudIntake';
export * from './integrity';
export * from './lists';
export * from './submissions';
