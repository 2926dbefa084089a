<?xml version="1.0" encoding="utf-8"?>
<!--
  What the console's three report sheets share: the options of the results table and of the testing
  protocol, and the text of every field as the reports print it.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <!-- Results table: the fields shown ("1" on), its title, fonts and the mark length (0 = whole). -->
  <xsl:param name="res-begin-date" select="'1'"/>
  <xsl:param name="res-user" select="'1'"/>
  <xsl:param name="res-groop" select="'1'"/>
  <xsl:param name="res-test" select="'1'"/>
  <xsl:param name="res-question-info" select="'1'"/>
  <xsl:param name="res-section-info" select="'1'"/>
  <xsl:param name="res-time-info" select="'1'"/>
  <xsl:param name="res-rating-info" select="'1'"/>
  <xsl:param name="res-mark" select="'1'"/>
  <xsl:param name="restitle" select="'Таблица результатов'"/>
  <xsl:param name="marksymbols" select="'0'"/>
  <xsl:param name="title_font_name" select="'Arial'"/>
  <xsl:param name="title_font_size" select="'12'"/>
  <xsl:param name="title_font_weight" select="'bold'"/>
  <xsl:param name="title_font_style" select="'normal'"/>
  <xsl:param name="title_font_decoration" select="'none'"/>
  <xsl:param name="title_font_xpd_style" select="'b ni nu '"/>
  <xsl:param name="tabhead_font_name" select="'Arial'"/>
  <xsl:param name="tabhead_font_size" select="'8'"/>
  <xsl:param name="tabhead_font_weight" select="'bold'"/>
  <xsl:param name="tabhead_font_style" select="'normal'"/>
  <xsl:param name="tabhead_font_decoration" select="'none'"/>
  <xsl:param name="tabhead_font_xpd_style" select="'b ni nu '"/>
  <xsl:param name="tabtext_font_name" select="'Arial'"/>
  <xsl:param name="tabtext_font_size" select="'8'"/>
  <xsl:param name="tabtext_font_weight" select="'normal'"/>
  <xsl:param name="tabtext_font_style" select="'normal'"/>
  <xsl:param name="tabtext_font_decoration" select="'none'"/>
  <xsl:param name="tabtext_font_xpd_style" select="'nb ni nu '"/>

  <!-- Testing protocol: the same for the protocol's own fields and fonts. -->
  <xsl:param name="rep-begin-date" select="'1'"/>
  <xsl:param name="rep-user" select="'1'"/>
  <xsl:param name="rep-groop" select="'1'"/>
  <xsl:param name="rep-test" select="'1'"/>
  <xsl:param name="rep-question-info" select="'1'"/>
  <xsl:param name="rep-section-info" select="'1'"/>
  <xsl:param name="rep-time-info" select="'1'"/>
  <xsl:param name="rep-rating-info" select="'1'"/>
  <xsl:param name="rep-mark" select="'1'"/>
  <xsl:param name="rep-insect-question-info" select="'1'"/>
  <xsl:param name="rep-insect-rating-info" select="'1'"/>
  <xsl:param name="rep-insect-mark" select="'1'"/>
  <xsl:param name="rep-user-answer" select="'1'"/>
  <xsl:param name="rep-right-answer" select="'1'"/>
  <xsl:param name="question-right-marker" select="'1'"/>
  <xsl:param name="reptitle" select="'Протокол тестирования'"/>
  <xsl:param name="rp_base_font_name" select="'Arial'"/>
  <xsl:param name="rp_base_font_size" select="'12'"/>
  <xsl:param name="rp_base_font_weight" select="'normal'"/>
  <xsl:param name="rp_base_font_style" select="'normal'"/>
  <xsl:param name="rp_base_font_decoration" select="'none'"/>
  <xsl:param name="rp_base_font_xpd_style" select="'nb ni nu '"/>
  <xsl:param name="rp_info_font_name" select="'Arial'"/>
  <xsl:param name="rp_info_font_size" select="'8'"/>
  <xsl:param name="rp_info_font_weight" select="'normal'"/>
  <xsl:param name="rp_info_font_style" select="'normal'"/>
  <xsl:param name="rp_info_font_decoration" select="'none'"/>
  <xsl:param name="rp_info_font_xpd_style" select="'nb ni nu '"/>
  <xsl:param name="rp_parttitle_font_name" select="'Arial'"/>
  <xsl:param name="rp_parttitle_font_size" select="'10'"/>
  <xsl:param name="rp_parttitle_font_weight" select="'bold'"/>
  <xsl:param name="rp_parttitle_font_style" select="'normal'"/>
  <xsl:param name="rp_parttitle_font_decoration" select="'none'"/>
  <xsl:param name="rp_parttitle_font_xpd_style" select="'b ni nu '"/>
  <xsl:param name="rp_questtitle_font_name" select="'Arial'"/>
  <xsl:param name="rp_questtitle_font_size" select="'10'"/>
  <xsl:param name="rp_questtitle_font_weight" select="'bold'"/>
  <xsl:param name="rp_questtitle_font_style" select="'normal'"/>
  <xsl:param name="rp_questtitle_font_decoration" select="'none'"/>
  <xsl:param name="rp_questtitle_font_xpd_style" select="'b ni nu '"/>
  <xsl:param name="rp_title_font_name" select="'Arial'"/>
  <xsl:param name="rp_title_font_size" select="'12'"/>
  <xsl:param name="rp_title_font_weight" select="'bold'"/>
  <xsl:param name="rp_title_font_style" select="'normal'"/>
  <xsl:param name="rp_title_font_decoration" select="'none'"/>
  <xsl:param name="rp_title_font_xpd_style" select="'b ni nu '"/>
  <xsl:param name="rp_righttitle_font_name" select="'Arial'"/>
  <xsl:param name="rp_righttitle_font_size" select="'10'"/>
  <xsl:param name="rp_righttitle_font_weight" select="'bold'"/>
  <xsl:param name="rp_righttitle_font_style" select="'italic'"/>
  <xsl:param name="rp_righttitle_font_decoration" select="'none'"/>
  <xsl:param name="rp_righttitle_font_xpd_style" select="'b i nu '"/>
  <xsl:param name="rp_right_font_name" select="'Arial'"/>
  <xsl:param name="rp_right_font_size" select="'10'"/>
  <xsl:param name="rp_right_font_weight" select="'normal'"/>
  <xsl:param name="rp_right_font_style" select="'normal'"/>
  <xsl:param name="rp_right_font_decoration" select="'none'"/>
  <xsl:param name="rp_right_font_xpd_style" select="'nb ni nu '"/>
  <xsl:param name="rp_usanswtitle_font_name" select="'Arial'"/>
  <xsl:param name="rp_usanswtitle_font_size" select="'10'"/>
  <xsl:param name="rp_usanswtitle_font_weight" select="'bold'"/>
  <xsl:param name="rp_usanswtitle_font_style" select="'italic'"/>
  <xsl:param name="rp_usanswtitle_font_decoration" select="'none'"/>
  <xsl:param name="rp_usanswtitle_font_xpd_style" select="'b i nu '"/>
  <xsl:param name="rp_usansw_font_name" select="'Arial'"/>
  <xsl:param name="rp_usansw_font_size" select="'10'"/>
  <xsl:param name="rp_usansw_font_weight" select="'normal'"/>
  <xsl:param name="rp_usansw_font_style" select="'normal'"/>
  <xsl:param name="rp_usansw_font_decoration" select="'none'"/>
  <xsl:param name="rp_usansw_font_xpd_style" select="'nb ni nu '"/>

  <!-- The results table's columns in their fixed order, each one whose option is on: a call of the
       including sheet's `result-cell` per column, with the caption alone when `result` is empty (the head). -->
  <xsl:template name="result-cells">
    <xsl:param name="result" select="/.."/>
    <xsl:if test="$res-begin-date = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'date'"/>
        <xsl:with-param name="caption" select="'Дата/Время'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$res-user = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'user'"/>
        <xsl:with-param name="caption" select="'Пользователь'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$res-groop = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'groop'"/>
        <xsl:with-param name="caption" select="'Группа'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$res-test = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'test'"/>
        <xsl:with-param name="caption" select="'Тест'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$res-question-info = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'questions'"/>
        <xsl:with-param name="caption" select="'Пройдено вопросов'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$res-section-info = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'sections'"/>
        <xsl:with-param name="caption" select="'Пройдено секций'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$res-time-info = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'time'"/>
        <xsl:with-param name="caption" select="'Затрачено времени'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$res-rating-info = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'rating'"/>
        <xsl:with-param name="caption" select="'Набрано баллов'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$res-mark = '1'">
      <xsl:call-template name="result-cell">
        <xsl:with-param name="key" select="'mark'"/>
        <xsl:with-param name="caption" select="'Оценка'"/>
        <xsl:with-param name="result" select="$result"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- The text of one column for a `result`. -->
  <xsl:template name="result-field">
    <xsl:param name="key"/>
    <xsl:param name="result"/>
    <xsl:variable name="s" select="$result/summary"/>
    <xsl:choose>
      <xsl:when test="$key = 'date'"><xsl:apply-templates select="$s/begin" mode="date-time"/></xsl:when>
      <xsl:when test="$key = 'user'"><xsl:apply-templates select="$result/user" mode="full-name"/></xsl:when>
      <xsl:when test="$key = 'groop'"><xsl:value-of select="$result/user/groop-name"/></xsl:when>
      <xsl:when test="$key = 'test'"><xsl:value-of select="$result/test"/></xsl:when>
      <xsl:when test="$key = 'questions'"><xsl:apply-templates select="$s/questions" mode="of"/></xsl:when>
      <xsl:when test="$key = 'sections'"><xsl:apply-templates select="$s/sections" mode="of"/></xsl:when>
      <xsl:when test="$key = 'time'"><xsl:apply-templates select="$s/test-time/pass" mode="duration"/></xsl:when>
      <xsl:when test="$key = 'rating'"><xsl:apply-templates select="$s/rating" mode="rating"/></xsl:when>
      <xsl:when test="$key = 'mark'">
        <xsl:choose>
          <xsl:when test="number($marksymbols) &gt; 0">
            <xsl:value-of select="substring($s/mark, 1, number($marksymbols))"/>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="$s/mark"/></xsl:otherwise>
        </xsl:choose>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="begin" mode="date-time">
    <xsl:value-of select="concat(date/day, '.', date/month, '.', date/year, ' ',
                                 time/hour, ':', time/min, ':', time/sec)"/>
  </xsl:template>

  <xsl:template match="user" mode="full-name">
    <xsl:value-of select="normalize-space(concat(last-name, ' ', first-name, ' ', patronymic-name))"/>
  </xsl:template>

  <xsl:template match="questions | sections" mode="of">
    <xsl:value-of select="concat(answered, ' из ', count)"/>
  </xsl:template>

  <xsl:template match="rating" mode="rating">
    <xsl:value-of select="concat(current, ' из ', max, ' (', in-percent, '%)')"/>
  </xsl:template>

  <xsl:template match="*" mode="duration">
    <xsl:value-of select="concat(hour, ':', min, ':', sec)"/>
  </xsl:template>

  <!-- Time spent, and the limit when the test had one. -->
  <xsl:template match="test-time" mode="spent">
    <xsl:apply-templates select="pass" mode="duration"/>
    <xsl:if test="total">
      <xsl:text> из </xsl:text>
      <xsl:apply-templates select="total" mode="duration"/>
    </xsl:if>
  </xsl:template>

  <!-- Protocol header lines in the order of the protocol's options: one call of the including sheet's
       `info-line` (caption, text) per line. -->
  <xsl:template match="test-report" mode="info-lines">
    <xsl:variable name="s" select="summary"/>
    <xsl:if test="$rep-begin-date = '1' and $s/begin">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Дата/Время'"/>
        <xsl:with-param name="text"><xsl:apply-templates select="$s/begin" mode="date-time"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-user = '1' and user">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Пользователь'"/>
        <xsl:with-param name="text"><xsl:apply-templates select="user" mode="full-name"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-groop = '1' and user">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Группа'"/>
        <xsl:with-param name="text"><xsl:value-of select="user/groop-name"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-test = '1'">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Тест'"/>
        <xsl:with-param name="text"><xsl:value-of select="test"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-question-info = '1' and $s/questions">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Пройдено вопросов'"/>
        <xsl:with-param name="text"><xsl:apply-templates select="$s/questions" mode="of"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-section-info = '1' and $s/sections">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Пройдено секций'"/>
        <xsl:with-param name="text"><xsl:apply-templates select="$s/sections" mode="of"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-time-info = '1' and $s/test-time/pass">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Затрачено времени'"/>
        <xsl:with-param name="text"><xsl:apply-templates select="$s/test-time" mode="spent"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-rating-info = '1' and $s/rating">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Набрано баллов'"/>
        <xsl:with-param name="text"><xsl:apply-templates select="$s/rating" mode="rating"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-mark = '1' and normalize-space($s/mark)">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Оценка'"/>
        <xsl:with-param name="text"><xsl:value-of select="$s/mark"/></xsl:with-param></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="section-out" mode="info-lines">
    <xsl:variable name="s" select="summary"/>
    <xsl:if test="$rep-insect-question-info = '1' and $s/questions">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Пройдено вопросов в секции'"/>
        <xsl:with-param name="text"><xsl:apply-templates select="$s/questions" mode="of"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-insect-rating-info = '1' and $s/rating">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Набрано баллов в секции'"/>
        <xsl:with-param name="text"><xsl:apply-templates select="$s/rating" mode="rating"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="$rep-insect-mark = '1' and normalize-space($s/mark)">
      <xsl:call-template name="info-line"><xsl:with-param name="caption" select="'Оценка в секции'"/>
        <xsl:with-param name="text"><xsl:value-of select="$s/mark"/></xsl:with-param></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="section-out" mode="title">
    <xsl:choose>
      <xsl:when test="normalize-space(section-name)"><xsl:value-of select="normalize-space(section-name)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="concat('Раздел ', @number)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The marker after a question's title: how its points compare with the most it could get. -->
  <xsl:template match="question-out" mode="marker">
    <xsl:variable name="rating" select="summary/rating"/>
    <xsl:if test="$question-right-marker = '1' and $rating">
      <xsl:choose>
        <xsl:when test="number($rating/current) &gt;= number($rating/max)"> — верно</xsl:when>
        <xsl:when test="number($rating/current) &lt;= 0"> — неверно</xsl:when>
        <xsl:otherwise> — частично верно</xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- The examinee's value of one answer. -->
  <xsl:template match="answ-output" mode="given">
    <xsl:choose>
      <xsl:when test="@type = 'single' or @type = 'check'">
        <xsl:if test="normalize-space(.) = '1'">выбран</xsl:if>
      </xsl:when>
      <xsl:when test="normalize-space(.)"><xsl:value-of select="normalize-space(.)"/></xsl:when>
      <xsl:otherwise>нет ответа</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The right value as people read it: a range "от 1 до 2", a mask with "…" for any run of characters. -->
  <xsl:template match="answ-output" mode="right">
    <xsl:choose>
      <xsl:when test="@type = 'single' or @type = 'check'">
        <xsl:if test="@right = '1'">верный</xsl:if>
      </xsl:when>
      <xsl:when test="@type = 'number' and contains(@right, '..')">
        <xsl:value-of select="concat('от ', substring-before(@right, '..'), ' до ', substring-after(@right, '..'))"/>
      </xsl:when>
      <xsl:when test="@type = 'text'">
        <xsl:call-template name="mask-text"><xsl:with-param name="mask" select="string(@right)"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="@right"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="mask-text">
    <xsl:param name="mask"/>
    <xsl:choose>
      <xsl:when test="contains($mask, '\')">
        <xsl:variable name="next" select="substring(substring-after($mask, '\'), 1, 1)"/>
        <xsl:value-of select="substring-before($mask, '\')"/>
        <xsl:choose>
          <xsl:when test="$next = '*'">…</xsl:when>
          <xsl:otherwise><xsl:value-of select="$next"/></xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="mask-text">
          <xsl:with-param name="mask" select="substring(substring-after($mask, '\'), 2)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$mask"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
