import { IconSet } from '../../../components/icons';
import { PanelSpinner } from '../../pipeline/components';
import type { UploadItemStatus } from '../model';

export function UploadItemIcon({ status }: { status: UploadItemStatus }) {
  switch (status) {
    case 'uploading':
    case 'processing':
      return <PanelSpinner className="h-4 w-4 text-accent" />;
    case 'success':
      return <IconSet.CheckCircle2 aria-hidden="true" className="h-4 w-4 shrink-0 text-granted" />;
    case 'error':
      return <IconSet.XCircle aria-hidden="true" className="h-4 w-4 shrink-0 text-denied" />;
    case 'skipped':
    case 'unconfirmed':
      return <IconSet.AlertTriangle aria-hidden="true" className="h-4 w-4 shrink-0 text-partial" />;
    default:
      return <IconSet.Clock aria-hidden="true" className="h-4 w-4 shrink-0 text-kes-muted" />;
  }
}
