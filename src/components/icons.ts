// The one line-icon set every view draws from, by name: <IconSet.Loader2 className="animate-spin" />.
export * as IconSet from 'lucide-react';
