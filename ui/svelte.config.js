import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// The host embeds this folder and answers unknown paths with index.html.
		adapter: adapter({ pages: '../build', assets: '../build', fallback: 'index.html', strict: true })
	}
};

export default config;
