export { collectDroppedFiles } from './droppedFiles';
