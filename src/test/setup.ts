import '@testing-library/jest-dom/vitest';
import { configure } from '@testing-library/react';
import { PATIENCE_MS } from './patience';

// findBy and waitFor wait on the DOM; their default second is no time on a loaded machine.
configure({ asyncUtilTimeout: PATIENCE_MS });

// The test DOM's blobs cannot read themselves; every browser's can.
Blob.prototype.arrayBuffer ??= function (this: Blob) {
  return new Promise<ArrayBuffer>((done) => {
    const reader = new FileReader();
    reader.onload = () => done(reader.result as ArrayBuffer);
    reader.readAsArrayBuffer(this);
  });
};
