// The libraries the page is built on, in one place: Preact and its hooks, with
// htm for markup in tagged templates (no build step).
import { h, render, Fragment } from 'preact';
import { useState, useEffect, useMemo, useRef, useCallback, useId } from 'preact/hooks';
import htm from 'htm';

export const html = htm.bind(h);
export { h, render, Fragment, useState, useEffect, useMemo, useRef, useCallback, useId };
