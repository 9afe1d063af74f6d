import { configure } from '@testing-library/dom';
import { PATIENCE_MS } from './patience';

// Testing Library's waitFor waits on the code under test; its default second is no time on a
// loaded machine.
configure({ asyncUtilTimeout: PATIENCE_MS });
