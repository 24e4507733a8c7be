// All rendering happens in the web view.
export const ssr = false;
