/** Ticking appends the id; unticking removes it. The order of ticking is kept. */
export function toggleTick(ticked: readonly string[], id: string): string[] {
	return ticked.includes(id) ? ticked.filter((t) => t !== id) : [...ticked, id];
}
