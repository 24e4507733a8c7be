import { initialSortOrder, toggleSort, type SortKey, type SortOrder } from './sort';

/** What the user has chosen to see: the search text and the sort order. Never stored. */
export class ListViewState {
	search = $state('');
	sort = $state<SortOrder>(initialSortOrder);

	toggleSort(key: SortKey): void {
		this.sort = toggleSort(this.sort, key);
	}

	/** Dragging reorders the stored list, so it is offered only while the view shows that list as it is. */
	get canDrag(): boolean {
		return this.sort.key === 'manual' && this.search === '';
	}
}
