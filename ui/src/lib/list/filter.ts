import type { LinkItem } from '$lib/stores/links';
import { textOf } from './fields';

/** Records whose name, path or category contains the search text, ignoring case; the text is not trimmed. */
export function filterLinks(links: readonly LinkItem[], search: string): LinkItem[] {
	if (search === '') return links.slice();
	const needle = search.toLowerCase();
	return links.filter(
		(link) =>
			textOf(link, 'name').toLowerCase().includes(needle) ||
			textOf(link, 'path').toLowerCase().includes(needle) ||
			textOf(link, 'category').toLowerCase().includes(needle)
	);
}
