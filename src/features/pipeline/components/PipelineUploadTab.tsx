import { useState } from 'react';
import type { QueryClient } from '@tanstack/react-query';
import { IconSet } from '../../../components/icons';
import { collectDroppedFiles } from '../../../lib/droppedFiles';
import { CaseToUpdate } from './CaseToUpdate';
import { DocumentTraceCard } from './DocumentTraceCard';
import { PipelineSteps } from './PipelineSteps';
import { UploadDropZone } from './UploadDropZone';
import { UploadResultCard } from './UploadResultCard';
import { useUploadBatch } from './useUploadBatch';

export type PipelineTab = 'upload' | 'intake' | 'workbench';

export interface PipelineUploadTabProps {
  queryClient: QueryClient;
  setActiveTab: (tab: PipelineTab) => void;
}

const NO_FILES = 'No document files were found. Drop files or a Finder folder containing documents.';

/** "Add documents": files uploaded into an existing case and followed through processing. */
export function PipelineUploadTab({ queryClient, setActiveTab }: PipelineUploadTabProps) {
  const [caseId, setCaseId] = useState('');
  const batch = useUploadBatch(queryClient);
  const traced = (batch.results ?? []).filter((a) => typeof a.document_id === 'number');

  // Read at once: the browser empties the drop once its event is over.
  const drop = (transfer: DataTransfer) =>
    void collectDroppedFiles(transfer).then((files) =>
      files.length === 0 ? batch.fail(NO_FILES) : batch.send(files, caseId),
    );

  return (
    <div className="flex flex-col gap-4">
      <header>
        <h2 className="text-section-title font-semibold text-kes-ink">
          Update case intelligence from new documents
        </h2>
        <p className="text-ui text-kes-muted">
          Add documents to an existing case file. Each upload is processed and used to refresh that case’s
          intelligence. This does not create a new case.
        </p>
      </header>
      <PipelineSteps />
      <CaseToUpdate value={caseId} onChange={setCaseId} />
      <UploadDropZone
        caseChosen={caseId !== ''}
        sending={batch.sending}
        progress={batch.progress}
        onFiles={(files) => void batch.send(files, caseId)}
        onDrop={drop}
      />
      {batch.results && batch.results.length > 0 && (
        <UploadResultCard
          answers={batch.results}
          caseId={caseId}
          stopped={batch.stopped}
          onGoToWorkbench={() => setActiveTab('workbench')}
        />
      )}
      {traced.map((answer) => (
        <DocumentTraceCard key={answer.document_id} documentId={answer.document_id} />
      ))}
      {batch.error && (
        <p
          role="alert"
          className="flex items-start gap-2 rounded-md border border-denied-soft bg-denied-faint px-3 py-2 text-meta text-denied"
        >
          <IconSet.AlertCircle aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0" />
          {batch.error}
        </p>
      )}
    </div>
  );
}
