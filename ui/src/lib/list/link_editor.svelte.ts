import type { LinkItem } from '$lib/stores/links.svelte';
import { textOf } from './fields';

export interface EditedFields {
	name: string;
	category: string;
	path: string;
}

export type UpdateLink = (id: string, changes: EditedFields) => Promise<void>;

/** The one record being edited, with copies of its fields; shared by the table and the grid. */
export class LinkEditor {
	id = $state<string | null>(null);
	isGroup = $state(false);
	name = $state('');
	category = $state('');
	path = $state('');

	readonly #update: UpdateLink;

	constructor(update: UpdateLink) {
		this.#update = update;
	}

	startEdit(link: LinkItem): void {
		this.id = link.id;
		this.isGroup = link.isGroup === true;
		this.name = textOf(link, 'name');
		this.category = textOf(link, 'category');
		this.path = textOf(link, 'path');
	}

	/** Writes the three fields unvalidated, then leaves editing. */
	async saveEdit(): Promise<void> {
		const id = this.id;
		if (id === null) return;
		await this.#update(id, { name: this.name, category: this.category, path: this.path });
		if (this.id === id) this.cancelEdit();
	}

	cancelEdit(): void {
		this.id = null;
	}
}
