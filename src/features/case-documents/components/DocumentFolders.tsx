import { useMemo, type ReactNode, type RefObject } from 'react';
import { IconSet } from '../../../components/icons';
import type { CaseDocument } from '../../documents';
import { folderGroups } from '../listing';
import { VirtualRows, type VirtualRow } from './VirtualRows';

export interface DocumentFoldersProps {
  docs: readonly CaseDocument[];
  /** With a search, every folder is open. */
  searching: boolean;
  openFolders: Readonly<Record<string, boolean>>;
  onToggleFolder: (family: string) => void;
  renderRow: (doc: CaseDocument, index: number) => ReactNode;
  scrollRef: RefObject<HTMLElement | null>;
}

/** The documents filed by family, each family a folder that opens and closes. */
export function DocumentFolders({
  docs,
  searching,
  openFolders,
  onToggleFolder,
  renderRow,
  scrollRef,
}: DocumentFoldersProps) {
  const groups = useMemo(() => folderGroups(docs), [docs]);
  const rows: VirtualRow[] = [];
  for (const group of groups) {
    const open = searching || !!openFolders[group.family];
    rows.push({
      key: `folder-${group.family}`,
      render: () => (
        <button
          type="button"
          aria-expanded={open}
          onClick={() => onToggleFolder(group.family)}
          className="flex w-full items-center gap-2 border-b border-kes-border-subtle bg-bg-muted/50 px-3 py-2 text-left text-[12.5px] font-semibold text-kes-ink hover:bg-bg-hover"
        >
          <IconSet.ChevronRight
            aria-hidden="true"
            className={`h-3.5 w-3.5 text-kes-muted transition-transform ${open ? 'rotate-90' : ''}`}
          />
          <span aria-hidden="true" className="h-2 w-2 rounded-full" style={{ background: group.color }} />
          <span className="flex-1">{group.label}</span>
          <span className="font-mono text-[11px] font-normal text-kes-muted">{group.docs.length}</span>
        </button>
      ),
    });
    if (open)
      group.docs.forEach((doc, index) =>
        rows.push({
          key: `${group.family}-${String(doc.document_id ?? doc.id)}-${index}`,
          render: () => renderRow(doc, index),
        }),
      );
  }
  return <VirtualRows rows={rows} scrollRef={scrollRef} label="Document folders" />;
}
