import { ColorSwatches } from '../../../components/ColorSwatches';
import { UserAvatar } from '../../../components/UserAvatar';
import { displayEmail, displayName, useIdentitySession, useSignOut, type CurrentUser } from '../../auth';
import { accessLevelText, accountSecurityText, authenticationText, colorLine } from '../model';
import { useAccountColor } from '../useAccountColor';
import { ErrorLine, SettingsSection, buttonClass } from './SettingsParts';

function Fact({ caption, value }: { caption: string; value: string }) {
  return (
    <div>
      <dt className="text-kicker font-semibold tracking-[0.08em] text-ink-600 uppercase">{caption}</dt>
      <dd className="mt-0.5 text-body text-ink-900">{value}</dd>
    </div>
  );
}

/** Who is signed in, how, the colour that signs their work, and the way out. */
export function AccountSection({ me }: { me: CurrentUser | null }) {
  const { user } = useIdentitySession();
  const signOut = useSignOut();
  const color = useAccountColor(me?.color);
  const name = displayName(me, user, 'Velbrook user');
  const email = displayEmail(me, user) ?? '';

  return (
    <SettingsSection title="Your account">
      <div className="mt-4 flex flex-wrap items-center gap-3">
        <UserAvatar name={name} email={email} color={color.shown} size="lg" />
        <div className="min-w-0 flex-1">
          <p className="truncate text-lead font-semibold text-ink-900">{name}</p>
          {email && <p className="truncate text-ui text-ink-700">{email}</p>}
        </div>
        <button type="button" className={buttonClass} onClick={() => void signOut()}>
          Sign out
        </button>
      </div>
      <dl className="mt-5 grid gap-4 sm:grid-cols-3">
        <Fact caption="Access level" value={accessLevelText(me?.role)} />
        <Fact caption="Authentication" value={authenticationText(user)} />
        <Fact caption="Account security" value={accountSecurityText(me)} />
      </dl>
      <div className="mt-5">
        <p className="text-kicker font-semibold tracking-[0.08em] text-ink-600 uppercase">Your color</p>
        <p className="mt-1 text-ui text-ink-700">{colorLine(color.shown)}</p>
        <ColorSwatches
          value={color.shown}
          onChange={color.press}
          disabled={color.saving}
          className="mt-3 max-w-[26rem]"
        />
        {color.error && <ErrorLine message={color.error} />}
      </div>
    </SettingsSection>
  );
}
