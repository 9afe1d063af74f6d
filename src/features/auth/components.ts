export { TopGate, SessionGate } from './components/Gates';
export { SignInPage } from './components/SignInPage';
