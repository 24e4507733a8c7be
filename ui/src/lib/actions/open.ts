import type { LinkItem } from '$lib/stores/links';

// Placeholder signatures; the opening functions land with their own change.

export async function launchPath(_path: string): Promise<void> {}

export async function launchGroup(_group: LinkItem): Promise<void> {}

export async function revealPath(_path: string): Promise<void> {}

export async function openTerminalAt(_path: string): Promise<void> {}

export async function copyPath(_path: string): Promise<void> {}
