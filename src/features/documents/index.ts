export * from './taxonomy';
export * from './evidence';
