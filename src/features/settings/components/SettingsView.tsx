import { useMe } from '../../auth';
import { showsAppearance } from '../model';
import { AccountSection } from './AccountSection';
import { AppearanceSection } from './AppearanceSection';
import { ChatModelKeys } from './ChatModelKeys';
import { DesktopPromo } from './DesktopPromo';
import { McpGuide } from './McpGuide';
import { PersonalAgentKeys } from './PersonalAgentKeys';

/** The settings page: every role sees its account, its agent keys, the desktop card and the guide. */
export function SettingsView() {
  const meState = useMe();
  const appearance = showsAppearance(meState);
  return (
    <div className="h-full overflow-auto">
      <div className="mx-auto flex max-w-[48rem] flex-col gap-5 px-4 py-6 sm:px-6">
        <header>
          <h1 className="text-display font-semibold tracking-tight text-ink-900">Settings</h1>
          <p className="mt-1 text-body text-ink-700">
            Manage your Velbrook account, workspace appearance, and model connections.
          </p>
        </header>
        <AccountSection me={meState.me} />
        <PersonalAgentKeys />
        {appearance && <AppearanceSection />}
        {appearance && <ChatModelKeys />}
        <DesktopPromo />
        <McpGuide />
      </div>
    </div>
  );
}
