import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// The host embeds this folder and answers unknown paths with index.html.
		adapter: adapter({ pages: '../build', assets: '../build', fallback: 'index.html', strict: true }),
		// Set by the build from the sources' time, so that unchanged sources build the same files.
		version: { name: process.env.TOVRANDEL_PAGE_VERSION ?? String(Date.now()) }
	}
};

export default config;
