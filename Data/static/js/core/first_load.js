// What the first screen needs, asked for as early as possible: the view of the
// household and the service's facts. The page runs this module on its own,
// ahead of the other modules, so that the answers are read while the rest of
// the page is still arriving; the first load takes them, once.
import { api } from './api.js';

let first = null;

// Asks for both now.
export function askFirstAnswers() {
  first = Promise.all([api.view(), api.meta()]);
  // A failure is the first load's to report, whenever it takes the answers.
  first.catch(() => {});
}

// The answers asked for at the start, or null once they have been taken.
export function takeFirstAnswers() {
  const answers = first;
  first = null;
  return answers;
}

if (typeof document !== 'undefined') askFirstAnswers();
