export { TopGate, SessionGate, SETUP_PATH } from './components/Gates';
export { SignInPage } from './components/SignInPage';
export { AccountSetupPage } from './components/AccountSetupPage';
