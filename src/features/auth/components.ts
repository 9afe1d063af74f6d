export { TopGate, SessionGate } from './components/Gates';
export { SignInPage } from './components/SignInPage';
export { AccountSetupPage } from './components/AccountSetupPage';
