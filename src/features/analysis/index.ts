export * from './model';
export * from './modules';
export * from './api';
