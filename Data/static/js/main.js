import { html, render } from './lib.js';
import { App } from './app.js';
import { load } from './core/store.js';
import { followSystemTheme } from './core/theme.js';

followSystemTheme();

render(html`<${App} />`, document.getElementById('app'));
load();
