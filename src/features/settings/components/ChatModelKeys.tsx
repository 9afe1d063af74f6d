import { IconSet } from '../../../components/icons';
import { useSectionRead, useVisit } from '../../../lib/sectionRead';
import { MODEL_PROVIDERS, providerState, type ProviderKeyStatus } from '../model';
import { settingsQueries } from '../api';
import { ProviderKeyRow } from './ProviderKeyRow';
import { SettingsSection } from './SettingsParts';

/** Mounted only for the roles that may give chat keys of their own, so nobody else asks. */
export function ChatModelKeys() {
  const statuses = useSectionRead(settingsQueries.providerKeys(useVisit()));
  // Every answer describes all providers, so it replaces the whole object.
  const replace = (status: ProviderKeyStatus) => statuses.setData(() => status);
  return (
    <SettingsSection title="Chat Model Keys">
      {statuses.loading && !statuses.data && (
        <p role="status" className="mt-3 rounded-lg bg-bg-muted p-3 text-ui text-ink-700">
          Loading...
        </p>
      )}
      {statuses.error && (
        <p
          role="alert"
          className="mt-3 flex items-start gap-2 rounded-lg border border-denied-soft bg-denied-faint p-3 text-ui text-denied"
        >
          <IconSet.CircleAlert aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0" />
          {statuses.error}
        </p>
      )}
      {statuses.data && !statuses.error && (
        <div className="mt-3 flex flex-col gap-3">
          {MODEL_PROVIDERS.map((provider) => (
            <ProviderKeyRow
              key={provider.id}
              provider={provider}
              status={providerState(statuses.data!, provider.id)}
              onStatus={replace}
            />
          ))}
        </div>
      )}
    </SettingsSection>
  );
}
