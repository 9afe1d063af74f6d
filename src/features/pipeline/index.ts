export * from './model';
export * from './api';
export * from './trace';
export * from './submissions';
