import { vi } from 'vitest';
import type { LinkActions } from '$lib/list/link_actions';

/** Link actions that only record their calls. */
export function recordingActions(): { [K in keyof LinkActions]: ReturnType<typeof vi.fn> } & LinkActions {
	return {
		edit: vi.fn(),
		remove: vi.fn(),
		open: vi.fn(),
		copy: vi.fn(),
		togglePin: vi.fn(),
		toggleFavorite: vi.fn(),
		reveal: vi.fn(),
		openTerminal: vi.fn()
	};
}
