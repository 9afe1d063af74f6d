import { NotInThisBuild } from '../../components/NotInThisBuild';

/** A page whose view has not landed yet: the layout with the page's title, nothing pretended. */
export function PendingPage({ title }: { title: string }) {
  return (
    <section className="h-full overflow-auto p-6">
      <h1 className="mb-4 text-[20px] font-semibold tracking-tight text-ink-900">{title}</h1>
      <NotInThisBuild>This page is not available in this build.</NotInThisBuild>
    </section>
  );
}
