import { useState, type FormEvent, type ReactNode } from 'react';
import { showToast } from '../../../components/toast';
import { apiErrorStatus } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import { createUser } from '../api';
import { type Firm, type NewUser } from '../model';
import { handoffOf, type Handoff } from '../model';
import { AccountHandoffDialog } from './AccountHandoffDialog';
import { FirmOptions, RoleOptions, Spinner, inputClass, primaryButtonClass } from './AdminParts';

export interface AddUserFormProps {
  firms: Firm[];
  onCreated: () => void;
}

const DEFAULT_ROLE = 'attorney';

function failureText(error: unknown): string {
  const status = apiErrorStatus(error);
  const message = error instanceof Error ? error.message : String(error);
  if (status === 409) return 'That mailbox already has a user.';
  if (status === 422) return message || 'Check the email and role.';
  return `Could not add user: ${message}`;
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-small text-ink-600">
      {label}
      {children}
    </label>
  );
}

export function AddUserForm({ firms, onCreated }: AddUserFormProps) {
  const [email, setEmail] = useState('');
  const [fullName, setFullName] = useState('');
  const [role, setRole] = useState<string>(DEFAULT_ROLE);
  const [firm, setFirm] = useState('');
  const [handoff, setHandoff] = useState<Handoff | null>(null);
  const creation = useExclusiveMutation({
    mutationKey: ['admin', 'create-user'],
    mutationFn: (user: NewUser) => createUser(user),
    onSuccess: (created, { email: address }) => {
      const next = handoffOf(address, created?.account_setup);
      showToast(
        'success',
        next.delivered
          ? `Created ${address} and sent the account-ready email.`
          : `Created ${address}; copy the secure setup handoff.`,
      );
      setEmail('');
      setFullName('');
      setRole(DEFAULT_ROLE);
      setFirm('');
      setHandoff(next);
      onCreated();
    },
    onError: (error) => showToast('error', failureText(error)),
  });
  const busy = creation.isPending;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const address = email.trim();
    if (!address) return;
    const name = fullName.trim();
    creation.start({
      email: address,
      role,
      send_email: true,
      ...(name ? { full_name: name } : {}),
      ...(firm ? { org_id: Number(firm) } : {}),
    });
  };

  return (
    <>
      <form onSubmit={submit} className="mb-4 flex flex-wrap items-end gap-2">
        <Field label="Email">
          <input
            type="email"
            required
            value={email}
            onChange={(e) => setEmail(e.target.value)}
            placeholder="attorney@firm.com"
            aria-label="New user email"
            className={inputClass}
          />
        </Field>
        <Field label="Full name">
          <input
            value={fullName}
            onChange={(e) => setFullName(e.target.value)}
            placeholder="Optional"
            aria-label="New user full name"
            className={inputClass}
          />
        </Field>
        <Field label="Role">
          <select
            value={role}
            onChange={(e) => setRole(e.target.value)}
            aria-label="New user role"
            className={inputClass}
          >
            <RoleOptions />
          </select>
        </Field>
        <Field label="Firm">
          <select
            value={firm}
            onChange={(e) => setFirm(e.target.value)}
            aria-label="New user firm"
            className={inputClass}
          >
            <FirmOptions firms={firms} />
          </select>
        </Field>
        <button type="submit" disabled={busy} className={primaryButtonClass}>
          {busy && <Spinner />}
          Add user
        </button>
      </form>
      {handoff && <AccountHandoffDialog handoff={handoff} onClose={() => setHandoff(null)} />}
    </>
  );
}
