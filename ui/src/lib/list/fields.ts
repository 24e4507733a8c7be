import type { LinkItem } from '$lib/stores/links.svelte';

type TextMember = 'name' | 'path' | 'category';

/** A record's text member, or "" when it is absent or not a text (stored records come unchecked). */
export function textOf(link: LinkItem, member: TextMember): string {
	const value: unknown = link[member];
	return typeof value === 'string' ? value : '';
}

export type LoweredFields = Record<TextMember, string>;

// Records are replaced, never changed in place, so a record's lower-cased texts can be kept by
// identity; each keystroke then only searches them.
const lowered = new WeakMap<LinkItem, LoweredFields>();

/** The record's name, path and category in lower case. */
export function loweredFields(link: LinkItem): LoweredFields {
	let fields = lowered.get(link);
	if (!fields) {
		fields = {
			name: textOf(link, 'name').toLowerCase(),
			path: textOf(link, 'path').toLowerCase(),
			category: textOf(link, 'category').toLowerCase()
		};
		lowered.set(link, fields);
	}
	return fields;
}
