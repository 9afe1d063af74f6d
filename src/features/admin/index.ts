// What other features may use of the administration console: the key records and helpers,
// the key table and the one-time key panel, shared with the settings page.
export {
  AGENT_CLIENTS,
  USER_KEY_SCOPES,
  OPERATOR_KEY_SCOPES,
  formatLastLogin,
  lastUsedText,
  caseLabel,
  credentialsOf,
  type McpCredential,
  type McpConnection,
  type IssuedCredential,
} from './model';
export { copyWithToast, copyText } from './clipboard';
export { CredentialTable, type CredentialTableProps } from './components/CredentialTable';
export { IssuedKeyPanel, type IssuedKeyPanelProps } from './components/IssuedKeyPanel';
