import type { FormEvent } from 'react';
import { Spinner, inputClass, primaryButtonClass } from './AdminParts';

export interface KeyIssueFormProps {
  label: string;
  onLabel: (label: string) => void;
  issuing: boolean;
  onSubmit: () => void;
  placeholder: string;
  inputName: string;
  button: string;
}

export function KeyIssueForm({
  label,
  onLabel,
  issuing,
  onSubmit,
  placeholder,
  inputName,
  button,
}: KeyIssueFormProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <form onSubmit={submit} className="mt-3 flex gap-2">
      <input
        value={label}
        onChange={(e) => onLabel(e.target.value)}
        placeholder={placeholder}
        aria-label={inputName}
        autoComplete="off"
        className={`${inputClass} min-w-0 flex-1`}
      />
      <button type="submit" disabled={issuing || !label.trim()} className={primaryButtonClass}>
        {issuing && <Spinner />}
        {button}
      </button>
    </form>
  );
}
