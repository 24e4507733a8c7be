// An in-memory host for tests: the store facility's commands over saved documents, and a record of every call.
import { setInvokeForTests, type InvokeArgs, type InvokeFn } from '$lib/ipc';

type Document = Record<string, unknown>;

export interface FakeHost {
	/** Every command in the order it was called, with its arguments. */
	calls: [string, InvokeArgs | undefined][];
	/** The saved documents by file name. */
	files: Record<string, Document>;
	/** Commands that fail with the given error text. */
	failing: Map<string, string>;
	commands(): string[];
	/** The fake itself, for tests that wrap it. */
	invoke: InvokeFn;
}

export function installFakeHost(files: Record<string, Document> = {}): FakeHost {
	const paths: string[] = [];
	const open: Document[] = [];
	const host: FakeHost = {
		calls: [],
		files,
		failing: new Map(),
		commands: () => host.calls.map(([command]) => command),
		invoke: async (command, args) => {
			host.calls.push([command, args]);
			await Promise.resolve();
			const failure = host.failing.get(command);
			if (failure !== undefined) throw new Error(failure);
			return answer(command, (args ?? {}) as Record<string, unknown>);
		}
	};

	function answer(command: string, args: Record<string, unknown>): unknown {
		if (command === 'plugin:store|load') {
			const path = args.path as string;
			let rid = paths.indexOf(path);
			if (rid === -1) {
				rid = paths.push(path) - 1;
				open.push(structuredClone(host.files[path] ?? {}));
			}
			return rid;
		}
		const doc = open[args.rid as number];
		switch (command) {
			case 'plugin:store|get':
				return [doc[args.key as string] ?? null, (args.key as string) in doc];
			case 'plugin:store|set':
				doc[args.key as string] = structuredClone(args.value);
				return null;
			case 'plugin:store|reload':
				open[args.rid as number] = structuredClone(host.files[paths[args.rid as number]] ?? {});
				return null;
			case 'plugin:store|save':
				host.files[paths[args.rid as number]] = structuredClone(doc);
				return null;
			default:
				return null;
		}
	}

	setInvokeForTests(host.invoke);
	return host;
}

/** Lets every pending background write finish. */
export function settle(): Promise<void> {
	return new Promise((resolve) => setTimeout(resolve, 0));
}
