// The entry module of the application document.
import '../index.css';
import { boot } from './boot';

boot(document.getElementById('root')!);
