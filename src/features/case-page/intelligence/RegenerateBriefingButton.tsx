import { IconSet } from '../../../components/icons';
import { SpinnerButton } from '../../../components/SpinnerButton';

export interface RegenerateBriefingButtonProps {
  regenerating: boolean;
  disabled: boolean;
  onClick: () => void;
}

export function RegenerateBriefingButton({ regenerating, disabled, onClick }: RegenerateBriefingButtonProps) {
  return (
    <SpinnerButton busy={regenerating} disabled={disabled} icon={IconSet.FileText} onClick={onClick}>
      Regenerate Briefing
    </SpinnerButton>
  );
}
