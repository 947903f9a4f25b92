// Processes by their ancestry, as /proc tells it: a browser's processes are those below its
// driver.
import { readFileSync, readdirSync } from 'node:fs';

// The processes descended from `roots`, the roots left out.
export function Descendants(roots) {
  const children = new Map();
  for (const name of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const ppid = Number(readFileSync(`/proc/${name}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      // ended meanwhile
    }
  }
  const all = [];
  for (const queue = roots.flatMap((root) => children.get(root) ?? []); queue.length;) {
    const pid = queue.pop();
    all.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return all;
}
