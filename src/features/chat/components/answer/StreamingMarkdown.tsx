import { memo } from 'react';
import { MarkdownView } from '../../../../components/MarkdownView';
import { splitStreamingText } from '../../streamBlocks';

// A finished block renders once: later tokens change only the tail.
const CommittedBlock = memo(function CommittedBlock({ text }: { text: string }) {
  return <MarkdownView className="chat-markdown">{text}</MarkdownView>;
});

/** The answer as it streams: its finished blocks as Markdown, the rest as plain text. */
export function StreamingMarkdown({ text }: { text: string }) {
  const { blocks, tail } = splitStreamingText(text);
  return (
    <div>
      {blocks.map((block, index) => (
        <CommittedBlock key={index} text={block} />
      ))}
      {tail && <p className="text-ui leading-relaxed whitespace-pre-wrap text-kes-ink">{tail}</p>}
    </div>
  );
}
