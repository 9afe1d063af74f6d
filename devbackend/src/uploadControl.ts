// The test control surface's read of what uploads stored: each uploaded file's name, size and
// the SHA-256 of the bytes the backend holds, so a test can tell that every byte arrived.
import type { FastifyInstance } from 'fastify';
import type { Context } from './context.js';
import { contentDigest } from './store/files.js';

export interface StoredUpload {
  document_id: number;
  case_id: number;
  filename: string;
  source: string;
  size: number;
  sha256: string;
}

export function installUploadControl(app: FastifyInstance, ctx: Context): void {
  // Digests of the stored bytes themselves, not of what the route worked out on arrival.
  app.get('/__control/uploads', async (): Promise<StoredUpload[]> =>
    ctx.store.state.documents.flatMap((doc) =>
      doc.bytes === null
        ? []
        : [
            {
              document_id: doc.id,
              case_id: doc.case_id,
              filename: doc.filename,
              source: doc.source,
              size: doc.bytes.length,
              sha256: contentDigest(doc.bytes),
            },
          ],
    ),
  );
}
