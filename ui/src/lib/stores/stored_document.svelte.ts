import { notify } from '../operations/notify';

/** A stored document that could not be read, as the page shows it. */
export interface FileProblem {
	/** What the document holds, in the page's words: "リンクのリスト". */
	what: string;
	file: string;
	reason: string;
	retry: () => Promise<void>;
}

let problems = $state.raw<FileProblem[]>([]);

/** Every document that could not be read, in the order the problems arose. */
export const fileProblems = {
	get current(): FileProblem[] {
		return problems;
	}
};

/** The text a command failed with: the host rejects with a text, the page's own failures are errors. */
export function errorText(error: unknown): string {
	return error instanceof Error ? error.message : String(error);
}

/** Reads the document; gives null when it was taken, or why it could not be. Reads again from the file when `again`. */
export type ReadDocument = (again: boolean) => Promise<string | null>;

/**
 * Guards one stored document: nothing is written over it until it has been read, so a change never
 * replaces what the page has not loaded. A read that fails is shown on the page until one succeeds.
 */
export class StoredDocument {
	#loaded = false;
	#reason: string | null = null;
	#reading: Promise<void> | undefined;

	constructor(
		readonly what: string,
		readonly file: string,
		private readonly read: ReadDocument
	) {}

	/** Whether the page holds what the file held at the last read. */
	get loaded(): boolean {
		return this.#loaded;
	}

	/** Reads the document; a read already running is joined. Never rejects. */
	load(): Promise<void> {
		this.#reading ??= this.#read().finally(() => (this.#reading = undefined));
		return this.#reading;
	}

	/**
	 * Whether a change may be made: the document is read first when it has not been (a repaired file
	 * comes in before the change). When it still cannot be read, the change is refused with a notification.
	 */
	async ready(): Promise<boolean> {
		if (!this.#loaded) await this.load();
		if (this.#loaded) return true;
		await notify('エラー', `${this.what}を変更できませんでした: ${this.#reason}`);
		return false;
	}

	async #read(): Promise<void> {
		let reason: string | null;
		try {
			reason = await this.read(this.#reason !== null);
		} catch (error) {
			reason = errorText(error);
		}
		this.#loaded = reason === null;
		this.#reason = reason;
		const others = problems.filter((problem) => problem.file !== this.file);
		problems =
			reason === null ? others : [...others, { what: this.what, file: this.file, reason, retry: () => this.load() }];
	}
}
