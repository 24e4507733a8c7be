import { vi, type Mock } from 'vitest';
import type { LinkActions } from '$lib/list/link_actions';
import type { LinkItem } from '$lib/stores/links.svelte';

type RecordingActions = { [K in keyof LinkActions]: Mock<(link: LinkItem) => void> };

/** Link actions that only record their calls. */
export function recordingActions(): RecordingActions {
	const action = () => vi.fn<(link: LinkItem) => void>();
	return {
		edit: action(),
		remove: action(),
		open: action(),
		copy: action(),
		togglePin: action(),
		toggleFavorite: action(),
		reveal: action(),
		openTerminal: action()
	};
}
