export * from './taxonomy';
export * from './evidence';
export * from './model';
