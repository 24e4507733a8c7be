import type { LinkItem } from '$lib/stores/links';

/** A record's text member, or "" when it is absent or not a text (stored records come unchecked). */
export function textOf(link: LinkItem, member: 'name' | 'path' | 'category'): string {
	const value: unknown = link[member];
	return typeof value === 'string' ? value : '';
}
