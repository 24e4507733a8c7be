import type { LinkItem } from '$lib/stores/links.svelte';
import { loweredFields } from './fields';

/** Records whose name, path or category contains the search text, ignoring case; the text is not trimmed. */
export function filterLinks(links: readonly LinkItem[], search: string): LinkItem[] {
	if (search === '') return links.slice();
	const needle = search.toLowerCase();
	return links.filter((link) => {
		const { name, path, category } = loweredFields(link);
		return name.includes(needle) || path.includes(needle) || category.includes(needle);
	});
}
