const webBadge =
	'bg-[rgb(219,234,254)] text-[rgb(29,78,216)] dark:bg-[rgba(30,58,138,0.3)] dark:text-[rgb(147,197,253)]';
const localBadge = 'bg-[rgb(244,244,245)] text-[rgb(63,63,70)] dark:bg-[rgb(39,39,42)] dark:text-[rgb(212,212,216)]';
const otherBadge = 'bg-primary/10 text-primary';

/** Colour classes of a category badge: fixed ones for "Web" and "Local", the theme's primary otherwise. */
export function categoryBadgeClass(category: string): string {
	if (category === 'Web') return webBadge;
	if (category === 'Local') return localBadge;
	return otherBadge;
}
